#pragma once

// Trakwash from start to end: usage report, companion path, the drive, process
// and icon layers, the main dialog; returns the dialog's end code.
class TrakwashProgram
{
public:
    static int run(int &argc, char **argv);
};
