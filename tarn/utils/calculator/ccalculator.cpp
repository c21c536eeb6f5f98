// The instances in use, compiled here once so that each is checked with every build.
#include "tarn/utils/calculator/ccalculator.h"

namespace tarn
{

template class CPostfix<float>;
template class CPostfix<int>;
template class CCalculator<float>;
template class CCalculator<double>;

} // namespace tarn
