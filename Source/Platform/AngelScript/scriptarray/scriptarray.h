#pragma once
#include <angelscript/scriptarray.h>
