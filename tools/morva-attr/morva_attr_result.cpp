//------------------------------------------------------------------------------
// morva_attr_result.cpp
//------------------------------------------------------------------------------
#include "morva_attr_result.h"

namespace {

// Sums `count(result)` over every attribute of `run`.
template <typename COUNT>
int sum_results(const MORVA_ATTR_RUN& run, COUNT count) {
  int total = 0;
  for (const MORVA_ATTR_INPUT_RESULT& input : run.inputs)
    for (const MORVA_ATTR_RESULT& result : input.results)
      total += count(result);
  return total;
}

int messages_of_type(const MORVA_ATTR_RESULT& result, MSG_POST_TYPE type) {
  int total = 0;
  for (const MSG_RECORD& record : result.messages)
    total += record.type == type ? 1 : 0;
  return total;
}

} // namespace

int MORVA_ATTR_RUN::error_count() const {
  return sum_results(*this, [](const MORVA_ATTR_RESULT& result) {
    return messages_of_type(result, MSG_POST_TYPE_ERROR);
  });
}

int MORVA_ATTR_RUN::warning_count() const {
  int notes = 0;
  for (const MORVA_ATTR_INPUT_RESULT& input : inputs)
    notes += static_cast<int>(input.notes.size());
  return notes + sum_results(*this, [](const MORVA_ATTR_RESULT& result) {
           return messages_of_type(result, MSG_POST_TYPE_WARNING);
         });
}

int MORVA_ATTR_RUN::attribute_count() const {
  return sum_results(*this, [](const MORVA_ATTR_RESULT&) { return 1; });
}

int MORVA_ATTR_RUN::accepted_count() const {
  return sum_results(*this, [](const MORVA_ATTR_RESULT& result) { return result.accepted; });
}
