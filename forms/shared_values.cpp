/*
 * Builds the one SharedValues on first use and hands out references to it.
 */
#include "forms/shared_values.h"

SharedValues& Shared()
{
    static SharedValues values;
    return values;
}
