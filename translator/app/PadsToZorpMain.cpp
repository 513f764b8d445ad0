#include "RTL/RuntimeUnits.h"
#include "translator/PadsToZorp.h"

int main(int argc, char** argv)
{
    const RuntimeUnitsScope runtimeUnits;
    if (argc < 2)
        return 0;
    return TranslatePadsFile(argv[1]);
}
