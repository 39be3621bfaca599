// Reading and checking a settings catalogue from its JSON form.
#include "acf_catalogue.h"

#include <nlohmann/json.hpp>

#include <limits>

namespace {

using JSON = nlohmann::json;

// A fault found while reading; `where` is the JSON path of the offending item.
struct CATALOGUE_FAULT {
  std::string where;
  std::string what;
};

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

std::string read_name(const JSON& item, const std::string& where) {
  if (!item.is_string() || item.get_ref<const std::string&>().empty())
    throw CATALOGUE_FAULT{where, "must be a non-empty string"};
  return item.get<std::string>();
}

int read_code(const JSON& variable, const std::string& where) {
  if (!variable.contains("code"))
    throw CATALOGUE_FAULT{where, "\"code\" is missing"};
  const JSON& code = variable["code"];
  if (!code.is_number_integer() || code.get<long long>() <= 0 ||
      code.get<long long>() > std::numeric_limits<int>::max())
    throw CATALOGUE_FAULT{where + ".code", "must be a positive integer"};
  return code.get<int>();
}

bool read_flag(const JSON& variable, const char* key, const std::string& where) {
  if (!variable.contains(key))
    return false;
  if (!variable[key].is_boolean())
    throw CATALOGUE_FAULT{where + "." + key, "must be true or false"};
  return variable[key].get<bool>();
}

void read_values(const JSON& variable, const std::string& where, ACF_VARIABLE* out) {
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
  if (!values.is_array() || values.empty())
    throw CATALOGUE_FAULT{path, "must be \"any\", \"boolean\", \"integer\" or a list of texts"};
  out->kind = ACF_VALUE_KIND::LIST;
  for (std::size_t i = 0; i < values.size(); ++i)
    out->legal_values.insert(
        acf_fold(read_name(values[i], path + "[" + std::to_string(i) + "]").c_str()));
}

void read_old_values(const JSON& variable, const std::string& where, ACF_VARIABLE* out) {
  if (!variable.contains("old_values"))
    return;
  const JSON& old_values = variable["old_values"];
  const std::string path = where + ".old_values";
  if (!old_values.is_object())
    throw CATALOGUE_FAULT{path, "must be an object of old and new value texts"};
  for (auto it = old_values.begin(); it != old_values.end(); ++it) {
    if (it.key().empty())
      throw CATALOGUE_FAULT{path, "an old value must be a non-empty text"};
    out->old_values[acf_fold(it.key().c_str())] = read_name(it.value(), path + "." + it.key());
  }
}

ACF_VARIABLE read_variable(const JSON& variable, const std::string& where) {
  if (!variable.is_object())
    throw CATALOGUE_FAULT{where, "must be an object"};
  check_keys(variable, {"name", "code", "values", "old_values", "sections", "entity"}, where);
  if (!variable.contains("name"))
    throw CATALOGUE_FAULT{where, "\"name\" is missing"};
  ACF_VARIABLE out;
  out.name = read_name(variable["name"], where + ".name");
  out.code = read_code(variable, where);
  read_values(variable, where, &out);
  read_old_values(variable, where, &out);
  out.sections = read_flag(variable, "sections", where);
  out.entity = read_flag(variable, "entity", where);
  return out;
}

} // namespace

std::string acf_fold(const char* text) {
  std::string folded(text ? text : "");
  for (char& c : folded)
    if (c >= 'A' && c <= 'Z')
      c = static_cast<char>(c - 'A' + 'a');
  return folded;
}

bool ACF_CATALOGUE::parse(const std::string& text, std::string* fault) {
  try {
    const JSON document = JSON::parse(text);
    if (!document.is_object())
      throw CATALOGUE_FAULT{"", "the catalogue must be a JSON object"};
    check_keys(document, {"variables", "obsolete"}, "catalogue");
    if (!document.contains("variables") || !document["variables"].is_array())
      throw CATALOGUE_FAULT{"", "\"variables\" must be a list of settings"};
    const JSON& variables = document["variables"];
    for (std::size_t i = 0; i < variables.size(); ++i) {
      const std::string where = "variables[" + std::to_string(i) + "]";
      ACF_VARIABLE variable = read_variable(variables[i], where);
      if (!m_by_name.emplace(acf_fold(variable.name.c_str()), m_variables.size()).second)
        throw CATALOGUE_FAULT{where, "setting \"" + variable.name + "\" is named twice"};
      if (!m_by_code.emplace(variable.code, m_variables.size()).second)
        throw CATALOGUE_FAULT{where, "code " + std::to_string(variable.code) + " is used twice"};
      m_variables.push_back(std::move(variable));
    }
    if (document.contains("obsolete")) {
      const JSON& obsolete = document["obsolete"];
      if (!obsolete.is_array())
        throw CATALOGUE_FAULT{"obsolete", "must be a list of names"};
      for (std::size_t i = 0; i < obsolete.size(); ++i) {
        const std::string where = "obsolete[" + std::to_string(i) + "]";
        const std::string name = acf_fold(read_name(obsolete[i], where).c_str());
        if (m_by_name.count(name))
          throw CATALOGUE_FAULT{where, "\"" + name + "\" is also a setting's name"};
        m_obsolete.insert(name);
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
