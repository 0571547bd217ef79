/*
 * Passes the command line to RunProgram, whose result becomes the exit status.
 */
#include "Project1.h"

int main(int argc, char* argv[])
{
    return RunProgram(argc, argv);
}
