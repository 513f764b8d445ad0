#include "translator/PadsToZorp.h"

int main(int argc, char** argv)
{
    if (argc < 2)
        return 0;
    return TranslatePadsFile(argv[1]);
}
