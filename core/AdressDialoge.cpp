/*
 * Holds the one shared, initially empty set of dialog callbacks.
 */
#include "core/AdressDialoge.h"

TAdressDialoge AdressDialoge;
