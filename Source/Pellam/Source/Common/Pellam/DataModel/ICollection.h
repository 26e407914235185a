#pragma once

#include "Pellam/DataModel/IConstCollection.h"
