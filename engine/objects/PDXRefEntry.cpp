#include "engine/objects/PDXRefEntry.h"
