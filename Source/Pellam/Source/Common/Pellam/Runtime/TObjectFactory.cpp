#include "Pellam/Runtime/TObjectFactory.h"

template class Pellam::Runtime::TStaticFactory<float, float>;
template class Pellam::Runtime::TStaticFactory<double, double>;
template class Pellam::Runtime::TStaticFactory<char, char>;
