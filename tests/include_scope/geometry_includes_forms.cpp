// Must not compile: the geometry computes places; it knows no window.
#include "forms/form.h"
