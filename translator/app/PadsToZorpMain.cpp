/*
 * Runs PadsToZorpMain on the command line while a RuntimeUnitsScope is alive.
 */
#include "RTL/RuntimeUnits.h"
#include "translator/PadsToZorp.h"

int main(int argc, char** argv)
{
    const RuntimeUnitsScope runtimeUnits;
    return PadsToZorpMain(argc, argv);
}
