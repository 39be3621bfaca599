//------------------------------------------------------------------------------
// morva_attr_result.cpp
//------------------------------------------------------------------------------
#include "morva_attr_result.h"

namespace {

int messages_of_type(const MORVA_ATTR_RESULT& result, MSG_POST_TYPE type) {
  int total = 0;
  for (const MSG_RECORD& record : result.messages)
    total += record.type == type ? 1 : 0;
  return total;
}

} // namespace

void MORVA_ATTR_TOTALS::add(const MORVA_ATTR_INPUT_RESULT& input) {
  // Each reader note counts as one warning: an input with 2 notes and one attribute that posted 1
  // error and 3 warnings adds 1 error and 5 warnings.
  warnings += static_cast<long long>(input.notes.size());
  for (const MORVA_ATTR_RESULT& result : input.results)
    add(result);
}

// Acceptance and errors are tallied apart, so an accepted attribute that still posted an error
// raises both counts; clean() therefore tests both.
void MORVA_ATTR_TOTALS::add(const MORVA_ATTR_RESULT& result) {
  errors += messages_of_type(result, MSG_POST_TYPE_ERROR);
  warnings += messages_of_type(result, MSG_POST_TYPE_WARNING);
  attributes += 1;
  accepted += result.accepted ? 1 : 0;
}

void MORVA_ATTR_TOTALS::add(const MORVA_ATTR_NOTE&) {
  warnings += 1;
}

// Walks all inputs on every call and stores nothing. The count methods below each call it anew, so
// keep the returned object when more than one tally is needed.
MORVA_ATTR_TOTALS MORVA_ATTR_RUN::totals() const {
  MORVA_ATTR_TOTALS totals;
  for (const MORVA_ATTR_INPUT_RESULT& input : inputs)
    totals.add(input);
  return totals;
}

int MORVA_ATTR_RUN::error_count() const {
  return static_cast<int>(totals().errors);
}

int MORVA_ATTR_RUN::warning_count() const {
  return static_cast<int>(totals().warnings);
}

int MORVA_ATTR_RUN::attribute_count() const {
  return static_cast<int>(totals().attributes);
}

int MORVA_ATTR_RUN::accepted_count() const {
  return static_cast<int>(totals().accepted);
}
