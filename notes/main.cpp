// Pinnomat: one desktop note per process.
#include "notes/PinnomatMain.h"

int main(int argc, char** argv)
{
    return pnm::PinnomatMain(argc, argv);
}
