#pragma once
#include <angelscript/datetime.h>
