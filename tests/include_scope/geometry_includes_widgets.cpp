// Must not compile: the geometry links Qt's value types, not its widgets.
#include <QWidget>
