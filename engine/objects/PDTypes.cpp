#include "engine/objects/PDTypes.h"
