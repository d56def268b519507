#include "TrakwashProgram.h"

int main(int argc, char **argv)
{
    return TrakwashProgram::run(argc, argv);
}
