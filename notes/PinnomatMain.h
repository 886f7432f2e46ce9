#pragma once

#include <functional>

namespace pnm {
class TPinnorF;

// The body of the note program: one note from the launch block in the
// first argument, until it is closed. gezeigt runs once the note is shown
// (the tests' driver closes it from there).
int PinnomatMain(int argc, char** argv, const std::function<void(TPinnorF&)>& gezeigt = {});

} // namespace pnm
