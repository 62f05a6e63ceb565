#include "logic/settings.h"

#include <string>

namespace tavrin {

void applyOutputType(FormAccess& form, std::string_view chosen) {
  const bool frequency = chosen == kTypeFrequency;
  const RangeCaptions& captions = frequency ? kFrequencyRangeCaptions : kCurrentRangeCaptions;
  form.set(Field::varMaxD, form.get(frequency ? Field::varMaxI : Field::varMaxA));
  form.set(Field::varMinD, form.get(frequency ? Field::varMinI : Field::varMinA));
  form.set(Field::textMaxD, std::string(captions.max));
  form.set(Field::textMinD, std::string(captions.min));
}

}  // namespace tavrin
