#pragma once

// The script library and the add-ons that script engines register, from the distribution's flat header folder.
// This folder is on the include path so that the file system add-on's "../scriptarray/" and "../datetime/" includes
// land on the forwarding headers beside it.

#include <angelscript.h>

#include <angelscript/datetime.h>
#include <angelscript/scriptany.h>
#include <angelscript/scriptarray.h>
#include <angelscript/scriptbuilder.h>
#include <angelscript/scriptdictionary.h>
#include <angelscript/scriptfile.h>
#include <angelscript/scriptfilesystem.h>
#include <angelscript/scripthandle.h>
#include <angelscript/scriptmath.h>
#include <angelscript/scriptstdstring.h>
