// Reading and checking a settings catalogue from its JSON form.
#include "acf_catalogue.h"

#include <nlohmann/json.hpp>

#include <limits>
#include <set>

namespace {

using JSON = nlohmann::json;

// A fault found while reading; `where` is the JSON path of the offending item.
struct CATALOGUE_FAULT {
  // Empty when the fault concerns the document as a whole; describe() then leaves out the prefix.
  std::string where;
  std::string what;
};

// A fault at "variables[2].code" reads "variables[2].code: must be a positive integer".
std::string describe(const CATALOGUE_FAULT& fault) {
  return fault.where.empty() ? fault.what : fault.where + ": " + fault.what;
}

// Rejects keys that the schema does not know, so that a misspelt key is not silently ignored.
void check_keys(const JSON& object, const std::unordered_set<std::string>& known,
                const std::string& where) {
  for (auto it = object.begin(); it != object.end(); ++it)
    if (!known.count(it.key()))
      throw CATALOGUE_FAULT{where, "unknown key \"" + it.key() + "\""};
}

// A NUL byte would cut the text short wherever it is handed out as a C string, so that a
// name registered by the catalogue and the name looked up would differ.
void check_no_nul(const std::string& text, const std::string& where) {
  if (text.find('\0') != std::string::npos)
    throw CATALOGUE_FAULT{where, "must not hold a NUL byte"};
}

std::string read_name(const JSON& item, const std::string& where) {
  // The type is tested first because get_ref() throws the library's own type error on anything but
  // a string, and that text would lack the path.
  if (!item.is_string() || item.get_ref<const std::string&>().empty())
    throw CATALOGUE_FAULT{where, "must be a non-empty string"};
  check_no_nul(item.get_ref<const std::string&>(), where);
  return item.get<std::string>();
}

// A SAX pass that refuses an object naming one key twice (the DOM parser would silently keep
// the last), with the JSON path of the repeated key. Syntax errors are left to the DOM parse.
class DUPLICATE_KEY_CHECK : public nlohmann::json_sax<JSON> {
public:
  // Scalars have no content of interest here; they matter as array elements, which value() counts.
  // Returning true keeps the parser going.
  bool null() override { return value(); }
  bool boolean(bool) override { return value(); }
  bool number_integer(number_integer_t) override { return value(); }
  bool number_unsigned(number_unsigned_t) override { return value(); }
  bool number_float(number_float_t, const string_t&) override { return value(); }
  bool string(string_t&) override { return value(); }
  bool binary(binary_t&) override { return value(); }
  bool start_object(std::size_t) override { return open(true); }
  bool start_array(std::size_t) override { return open(false); }
  bool end_object() override { return close(); }
  bool end_array() override { return close(); }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
    // False ends this pass quietly. The DOM parse that follows meets the same error and throws it
    // with its own description.
    return false;
  }
  bool key(string_t& key) override {
    FRAME& frame = m_frames.back();
    // The key is stored before the duplicate test, so that path() names the repeated key and not
    // the one before it.
    frame.key = key;
    if (!frame.keys.insert(key).second)
      throw CATALOGUE_FAULT{path(), "the key is given twice"};
    return true;
  }

private:
  // One open object or array. An object uses `keys` and `key`, an array uses `index`.
  struct FRAME {
    bool object = false;
    std::set<std::string> keys;
    std::string key;
    // Zero-based position of the element being read; value() moves it on once that element is
    // complete.
    std::size_t index = 0;
  };

  // The path of the item being read, as the catalogue's faults name items.
  std::string path() const {
    // Walks from the outermost frame inwards. For a repeated "code" in the second setting the
    // frames give "variables", then "[1]", then ".code", hence "variables[1].code".
    std::string out;
    for (std::size_t i = 0; i < m_frames.size(); ++i) {
      const FRAME& frame = m_frames[i];
      // An array at the root adds nothing, as there is no name for its index to follow.
      if (frame.object)
        out += (out.empty() ? "" : ".") + frame.key;
      else if (i > 0)
        out += "[" + std::to_string(frame.index) + "]";
    }
    // The text is empty when the repeated key is itself the empty string in the root object.
    return out.empty() ? "catalogue" : out;
  }
  // Called after each complete value. Inside an object nothing is counted, and with no frame left
  // the value was the root.
  bool value() {
    if (!m_frames.empty() && !m_frames.back().object)
      ++m_frames.back().index;
    return true;
  }
  bool open(bool object) {
    FRAME frame;
    frame.object = object;
    m_frames.push_back(std::move(frame));
    return true;
  }
  // The frame must go before value() runs, so that the closed container counts as one element of
  // its parent. In [[1,2],3] the inner index reaches 2 and is dropped, then the outer one goes
  // from 0 to 1.
  bool close() {
    m_frames.pop_back();
    return value();
  }

  // Innermost container last; empty before the root opens and after it closes.
  std::vector<FRAME> m_frames;
};

int read_code(const JSON& variable, const std::string& where) {
  // Tested before the access below, since operator[] on a const object requires that the key
  // exists.
  if (!variable.contains("code"))
    throw CATALOGUE_FAULT{where, "\"code\" is missing"};
  const JSON& code = variable["code"];
  // The range is checked in long long before narrowing to int, so 2147483648 is refused instead of
  // wrapping. A value such as 5.0 is a float in JSON and is refused too.
  if (!code.is_number_integer() || code.get<long long>() <= 0 ||
      code.get<long long>() > std::numeric_limits<int>::max())
    throw CATALOGUE_FAULT{where + ".code", "must be a positive integer"};
  return code.get<int>();
}

// An absent flag means false, but one that is present must be a real boolean: 1 or "true" is a
// fault.
bool read_flag(const JSON& variable, const char* key, const std::string& where) {
  if (!variable.contains(key))
    return false;
  if (!variable[key].is_boolean())
    throw CATALOGUE_FAULT{where + "." + key, "must be true or false"};
  return variable[key].get<bool>();
}

// Except for "list", these are the words read_values() accepts, so the two must be kept in step.
const char* kind_name(ACF_VALUE_KIND kind) {
  switch (kind) {
  case ACF_VALUE_KIND::BOOLEAN:
    return "boolean";
  case ACF_VALUE_KIND::INTEGER:
    return "integer";
  case ACF_VALUE_KIND::LIST:
    return "list";
  case ACF_VALUE_KIND::ANY:
    break;
  }
  return "any";
}

// Takes either a keyword or a non-empty array of texts. An array fills two places: folded texts in
// `out` for checking values, and the original spellings in `info` for display.
void read_values(const JSON& variable, const std::string& where, ACF_VARIABLE* out,
                 ACF_SETTING_INFO* info) {
  if (!variable.contains("values"))
    throw CATALOGUE_FAULT{where, "\"values\" is missing"};
  const JSON& values = variable["values"];
  const std::string path = where + ".values";
  if (values.is_string()) {
    const std::string& kind = values.get_ref<const std::string&>();
    if (kind == "any")
      out->kind = ACF_VALUE_KIND::ANY;
    else if (kind == "boolean")
      out->kind = ACF_VALUE_KIND::BOOLEAN;
    else if (kind == "integer")
      out->kind = ACF_VALUE_KIND::INTEGER;
    else
      throw CATALOGUE_FAULT{path, "must be \"any\", \"boolean\", \"integer\" or a list of texts"};
    return;
  }
  // An empty list is refused, as a setting with it could take no value at all.
  if (!values.is_array() || values.empty())
    throw CATALOGUE_FAULT{path, "must be \"any\", \"boolean\", \"integer\" or a list of texts"};
  out->kind = ACF_VALUE_KIND::LIST;
  for (std::size_t i = 0; i < values.size(); ++i) {
    std::string value = read_name(values[i], path + "[" + std::to_string(i) + "]");
    // Folded first, because the text is moved away in the next step. ["Auto", "AUTO"] gives one
    // legal value but two entries in `info`.
    out->legal_values.insert(acf_fold(value.c_str()));
    info->values.push_back(std::move(value));
  }
}

void read_old_values(const JSON& variable, const std::string& where, ACF_VARIABLE* out,
                     ACF_SETTING_INFO* info) {
  if (!variable.contains("old_values"))
    return;
  const JSON& old_values = variable["old_values"];
  const std::string path = where + ".old_values";
  if (!old_values.is_object())
    throw CATALOGUE_FAULT{path, "must be an object of old and new value texts"};
  // The library's default object type sorts its keys, so the pairs reach `info` in key order and
  // not in the order of the source text.
  for (auto it = old_values.begin(); it != old_values.end(); ++it) {
    if (it.key().empty())
      throw CATALOGUE_FAULT{path, "an old value must be a non-empty text"};
    check_no_nul(it.key(), path + "." + it.key());
    std::string current = read_name(it.value(), path + "." + it.key());
    // The old text is folded, as acf_convert_old_value_to_new() looks it up folded. The new text
    // keeps its spelling because it is handed out as it stands.
    out->old_values[acf_fold(it.key().c_str())] = current;
    info->old_values.emplace_back(it.key(), std::move(current));
  }
}

// Builds the lookup record and fills `info` alongside it. The first fault leaves by exception, so
// a record that is returned has passed the checks on its own fields; uniqueness across settings is
// left to parse().
ACF_VARIABLE read_variable(const JSON& variable, const std::string& where, ACF_SETTING_INFO* info) {
  if (!variable.is_object())
    throw CATALOGUE_FAULT{where, "must be an object"};
  check_keys(variable, {"name", "code", "values", "old_values", "sections", "entity"}, where);
  if (!variable.contains("name"))
    throw CATALOGUE_FAULT{where, "\"name\" is missing"};
  ACF_VARIABLE out;
  out.name = read_name(variable["name"], where + ".name");
  out.code = read_code(variable, where);
  read_values(variable, where, &out, info);
  read_old_values(variable, where, &out, info);
  out.sections = read_flag(variable, "sections", where);
  out.entity = read_flag(variable, "entity", where);
  info->name = out.name;
  info->code = out.code;
  // Must follow read_values(), which sets the kind.
  info->kind = kind_name(out.kind);
  info->sections = out.sections;
  info->entity = out.entity;
  return out;
}

} // namespace

// Bytes outside A to Z, including those of UTF-8 sequences, pass unchanged, and the locale plays
// no part. Null gives an empty string.
std::string acf_fold(const char* text) {
  std::string folded(text ? text : "");
  for (char& c : folded)
    if (c >= 'A' && c <= 'Z')
      c = static_cast<char>(c - 'A' + 'a');
  return folded;
}

// Entries are added to the members and nothing is cleared beforehand, so call this on a fresh
// catalogue. Helpers signal faults by throwing, and the handlers at the end turn those and the
// library's exceptions into `fault` and false.
bool ACF_CATALOGUE::parse(const std::string& text, std::string* fault) {
  try {
    DUPLICATE_KEY_CHECK duplicates;
    // Must look at the text itself, for a repeated key no longer shows in the parsed document. A
    // repeated key throws straight out of this call.
    JSON::sax_parse(text, &duplicates);
    const JSON document = JSON::parse(text);
    if (!document.is_object())
      throw CATALOGUE_FAULT{"", "the catalogue must be a JSON object"};
    check_keys(document, {"variables", "obsolete"}, "catalogue");
    if (!document.contains("variables") || !document["variables"].is_array())
      throw CATALOGUE_FAULT{"", "\"variables\" must be a list of settings"};
    const JSON& variables = document["variables"];
    for (std::size_t i = 0; i < variables.size(); ++i) {
      const std::string where = "variables[" + std::to_string(i) + "]";
      ACF_SETTING_INFO info;
      ACF_VARIABLE variable = read_variable(variables[i], where, &info);
      // The size before the push is the index this setting is about to get: 2 for the third one.
      // Hence both maps are filled before push_back.
      if (!m_by_name.emplace(acf_fold(variable.name.c_str()), m_variables.size()).second)
        throw CATALOGUE_FAULT{where, "setting \"" + variable.name + "\" is named twice"};
      if (!m_by_code.emplace(variable.code, m_variables.size()).second)
        throw CATALOGUE_FAULT{where, "code " + std::to_string(variable.code) + " is used twice"};
      m_variables.push_back(std::move(variable));
      m_infos.push_back(std::move(info));
    }
    if (document.contains("obsolete")) {
      const JSON& obsolete = document["obsolete"];
      if (!obsolete.is_array())
        throw CATALOGUE_FAULT{"obsolete", "must be a list of names"};
      for (std::size_t i = 0; i < obsolete.size(); ++i) {
        const std::string where = "obsolete[" + std::to_string(i) + "]";
        const std::string spelled = read_name(obsolete[i], where);
        const std::string name = acf_fold(spelled.c_str());
        // Needs the names of the settings, which is why this list is read second wherever it
        // stands in the JSON.
        if (m_by_name.count(name))
          throw CATALOGUE_FAULT{where, "\"" + name + "\" is also a setting's name"};
        // A repeated obsolete name is accepted, and the first spelling is the one listed.
        if (m_obsolete.insert(name).second)
          m_obsolete_names.push_back(spelled);
      }
    }
    return true;
  } catch (const CATALOGUE_FAULT& f) {
    if (fault)
      *fault = describe(f);
  } catch (const JSON::exception& e) {
    if (fault)
      *fault = e.what();
  }
  return false;
}

// The pointer leads into this catalogue's own storage. A null name folds to the empty string,
// which matches no setting because names are non-empty.
const ACF_VARIABLE* ACF_CATALOGUE::find_by_name(const char* name) const {
  auto it = m_by_name.find(acf_fold(name));
  return it == m_by_name.end() ? nullptr : &m_variables[it->second];
}

const ACF_VARIABLE* ACF_CATALOGUE::find_by_code(int code) const {
  auto it = m_by_code.find(code);
  return it == m_by_code.end() ? nullptr : &m_variables[it->second];
}

bool ACF_CATALOGUE::is_obsolete(const char* name) const {
  return m_obsolete.count(acf_fold(name)) != 0;
}
