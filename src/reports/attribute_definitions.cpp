#include "reports/attribute_definitions.h"
