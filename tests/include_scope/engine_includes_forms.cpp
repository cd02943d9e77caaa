// Must not compile: the engine links no Qt and nothing of the windows.
#include "forms/canvas.h"
