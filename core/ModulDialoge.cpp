/*
 * Defines the one shared hook table; its functions start out empty.
 */
#include "core/ModulDialoge.h"

TModulDialoge ModulDialoge;
