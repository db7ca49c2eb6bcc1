#include "engine/objects/EncodeIntf.h"
