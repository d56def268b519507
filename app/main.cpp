#include "VtAppStartup.h"

int main(int argc, char *argv[])
{
    return VtAppStartup::run(argc, argv);
}
