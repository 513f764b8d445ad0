#include "translator/PadsToZorp.h"

int main(int argc, char** argv)
{
    return PadsToZorpMain(argc, argv);
}
