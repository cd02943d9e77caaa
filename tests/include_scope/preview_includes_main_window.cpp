// Must not compile: the main window uses the preview, not the other way round.
#include "main_window/main_app.h"
