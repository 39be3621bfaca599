// The grammar of "tovari_attribute" strings (bison LALR(1) parser) and the checks that turn
// each statement into an assignment record. Generated at build time.

%require "3.2"
%define api.prefix {morva_yy}
%define api.pure full
%define api.value.type {const char*}
%define parse.error simple
%parse-param {FlexLexer* lexer}
%lex-param {FlexLexer* lexer}

%code top {
// Before bison's renaming macros, which would rename the scanner's yylex member.
#include "morva_pragma_lexer.h"
}

%code requires {
class FlexLexer;
// The generated header declares morva_yyparse again without the export macro of the
// public header; for the users of a DLL that drops the import attribute, which GCC warns
// about. The call still links (through the import library's thunk), so the warning is
// held back for this one declaration.
#if defined(_WIN32) && defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wattributes"
#endif
}

%code provides {
#if defined(_WIN32) && defined(__GNUC__)
#pragma GCC diagnostic pop
#endif
/// Reports the syntax error at the scanner's current token; `text` is not used.
void morva_yyerror(FlexLexer* lexer, const char* text);
}

%code {
#include "morva_pragma_parser.h"

#include "morva_internal_error.h"
#include "morva_msgs.h"
#include "morva_pragma_state.h"

#include "acf/acf.h"
#include "cfg/cfg.h"
#include "hdb/hdb_option.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

MORVA_UNIT_REGISTRATION()

// The stack holds 200 entries at first and doubles up to 20000; beyond that the parse
// fails with 2. The value type is a plain pointer, so the stack may be moved when it grows.
#define YYINITDEPTH 200
#define YYMAXDEPTH 20000

// A grown stack comes from these two, which keep track of the blocks the parser holds: an
// internal error thrown through the parser (by a host that turns internal errors into
// exceptions) would otherwise leave its grown stack behind. The next parse frees such
// blocks, and so does library unload.
void* morva_parser_stack_alloc(std::size_t size);
void morva_parser_stack_free(void* block);
#define YYMALLOC morva_parser_stack_alloc
#define YYFREE morva_parser_stack_free

namespace {

// The result list and location of the current parse, and the options of the statement
// being read (cleared when a parse starts and after every statement).
std::list<MORVA_ASGN_TYPE>* morva_asgn_list = nullptr;
MSG_TEXT_LOCATION_SCHEMA* morva_location = nullptr;
const char* morva_source = nullptr;
const char* morva_target = nullptr;
const char* morva_section = nullptr;

// The settings model's device family that old values are converted for.
constexpr int MORVA_CONVERSION_FAMILY = 78;

using MESSAGE = std::unique_ptr<MSG_POST>;
using OPTION_REPEAT_MESSAGE = MSG_E* (*)(const std::string& value);

morva_yyFlexLexer* scanner_of(FlexLexer* lexer) { return static_cast<morva_yyFlexLexer*>(lexer); }

// The parser calls morva_yylex, which bison spells "yylex"; the scanner's member has that name.
#undef yylex
int morva_yylex(MORVA_YYSTYPE* value, FlexLexer* lexer) { return scanner_of(lexer)->yylex(value); }
#define yylex morva_yylex

const char* text_or_empty(const char* text) { return text ? text : ""; }

const char* source_name_of(const MSG_LOCATION_SCHEMA* location) {
  return location->get_unmodified_source()->get_string();
}

// A message about a whole statement: placed at the attribute's location.
void post_at_attribute(MESSAGE message, const char* related) {
  if (morva_location)
    message->add_location(source_name_of(morva_location), morva_location, "",
                          text_or_empty(related));
  message->post();
}

// A message found while the string is read: placed at the scanner's column within the
// attribute, with the current token as related text.
void post_while_reading(MESSAGE message, FlexLexer* lexer) {
  if (morva_location) {
    const char* file = source_name_of(morva_location);
    const MSG_TEXT_LOCATION_SCHEMA here(file, morva_location->get_line(),
                                        morva_location->get_column() +
                                            scanner_of(lexer)->get_yycolumn());
    message->add_location(file, &here, "", lexer->YYText());
  }
  message->post();
}

// An option's action: the first value of the statement is kept, a repeat is reported.
void set_pending_option(const char** pending, const char* value, OPTION_REPEAT_MESSAGE repeat,
                        FlexLexer* lexer) {
  if (*pending)
    post_while_reading(MESSAGE(repeat(value)), lexer);
  else
    *pending = value;
}

// An option followed by an unsupported character: reported, the option stays unset.
void report_bad_option_value(const char* character, FlexLexer* lexer) {
  post_while_reading(MESSAGE(MSG_MORVA::E::BAD_ATTR_VALUE(character)), lexer);
}

const char* intern(const char* text) {
  return text ? morva_alloc_string(text, std::strlen(text)) : nullptr;
}

} // namespace
}

%initial-action {
  MORVA_ASSERT(dynamic_cast<morva_yyFlexLexer*>(lexer) != NULL);
}

%token EQUAL COMMA SEMICOLON LEFT_CURLY RIGHT_CURLY
%token NAME_OPTION FROM_OPTION TO_OPTION SECTION_OPTION
%token WORD UNSUPPORTED
%token SCANNER_FAULT  /* a token too long or a fatal runtime condition: always a syntax error */

%%

attribute
  : statement_list
  ;

statement_list
  : statement
  | statement_list SEMICOLON statement
  ;

statement
  : LEFT_CURLY option_list RIGHT_CURLY WORD EQUAL WORD { morva_register_assignment($4, $6); }
  | option_list NAME_OPTION WORD WORD option_list      { morva_register_assignment($3, $4); }
  | WORD EQUAL WORD                                    { morva_register_assignment($1, $3); }
  ;

option_list
  : option option_list
  | %empty
  ;

option
  : FROM_OPTION WORD
      { set_pending_option(&morva_source, $2, MSG_MORVA::E::MULTI_ASGN_SOURCE, lexer); }
  | TO_OPTION WORD
      { set_pending_option(&morva_target, $2, MSG_MORVA::E::MULTI_ASGN_TARGET, lexer); }
  | SECTION_OPTION WORD
      { set_pending_option(&morva_section, $2, MSG_MORVA::E::MULTI_ASGN_SECTION, lexer); }
  | FROM_OPTION UNSUPPORTED    { report_bad_option_value($2, lexer); }
  | TO_OPTION UNSUPPORTED      { report_bad_option_value($2, lexer); }
  | SECTION_OPTION UNSUPPORTED { report_bad_option_value($2, lexer); }
  ;

%%

void morva_yyerror(FlexLexer* lexer, const char* /*text*/) {
  const morva_yyFlexLexer* scanner = scanner_of(lexer);
  post_while_reading(MESSAGE(MSG_MORVA::E::PARSING_ERROR(scanner->YYText(),
                                                         scanner->get_yycolumn())),
                     lexer);
}

namespace {

// The stack blocks the parser holds; at most a few at a time (old and new while it grows).
struct MORVA_PARSER_STACK_BLOCKS {
  std::vector<void*> m_blocks;

  ~MORVA_PARSER_STACK_BLOCKS() { free_all(); }
  void free_all() {
    for (void* block : m_blocks)
      std::free(block);
    m_blocks.clear();
  }
};

MORVA_PARSER_STACK_BLOCKS morva_parser_stack_blocks;

} // namespace

void* morva_parser_stack_alloc(std::size_t size) {
  void* block = std::malloc(size);
  if (block)
    morva_parser_stack_blocks.m_blocks.push_back(block);
  return block;
}

void morva_parser_stack_free(void* block) {
  auto& blocks = morva_parser_stack_blocks.m_blocks;
  blocks.erase(std::remove(blocks.begin(), blocks.end(), block), blocks.end());
  std::free(block);
}

void morva_init_parser(MORVA_STRING_TABLE* string_table, std::list<MORVA_ASGN_TYPE>* list,
                       MSG_TEXT_LOCATION_SCHEMA* location) {
  MORVA_ASSERT(string_table != 0);
  // One string is parsed at a time: a block still held belongs to a parse that an internal
  // error cut short.
  morva_parser_stack_blocks.free_all();
  morva_string_table = string_table;
  morva_asgn_list = list;
  morva_location = location;
  morva_debug = cfg_is_on("morva_debug_pragma");
  morva_enable_hex_pragma_values = cfg_is_on("morva_enable_hex_pragmas");
  morva_source = nullptr;
  morva_target = nullptr;
  morva_section = nullptr;
}

namespace {

// The value as recorded: legal as written, or legal after conversion of an old-style value;
// null (with the error posted) when it is neither.
bool check_value(ACF_VARIABLE_TYPE_ENUM type, const char* name, const char** value) {
  if (!*value)
    return true;
  if (HDB_OPTION::value_is_ok(type, *value) || type == ACF_VARIABLE_TYPE_ANY_VALUE) {
    *value = intern(*value);
    return true;
  }
  const char* converted = acf_convert_old_value_to_new(type, *value, MORVA_CONVERSION_FAMILY);
  if (converted && HDB_OPTION::value_is_ok(type, converted)) {
    *value = intern(converted);
    return true;
  }
  post_at_attribute(MESSAGE(MSG_MORVA::E::INVALID_ATTR_VALUE(*value, name)), *value);
  return false;
}

bool check_section(ACF_VARIABLE_TYPE_ENUM type, const char* name, const char* value) {
  if (!morva_section || acf_test_file_category_target_type(type, 6, true, true))
    return true;
  post_at_attribute(MESSAGE(MSG_MORVA::E::INVALID_ATTR_SECTION(morva_section, name)), value);
  return false;
}

bool check_entity_use(ACF_VARIABLE_TYPE_ENUM type, const char* name) {
  if (type == ACF_VARIABLE_TYPE_NOT_ENTITY || type == ACF_VARIABLE_TYPE_ANY_VALUE ||
      acf_test_file_category_target_type(type, 4, true, true))
    return true;
  post_at_attribute(MESSAGE(MSG_MORVA::E::INVALID_ENTITY_ASGN(name)), name);
  return false;
}

void report_unknown_name(const char* name) {
  name = text_or_empty(name);
  if (acf_is_obsolete_assignment_name(name))
    post_at_attribute(MESSAGE(MSG_MORVA::W::OBSOLETE_ATTR_NAME(name)), name);
  else
    post_at_attribute(MESSAGE(MSG_MORVA::E::INVALID_ATTR_NAME(name)), name);
}

} // namespace

void morva_register_assignment(const char* name, const char* value) {
  const ACF_VARIABLE_TYPE_ENUM type = name ? acf_user_name_to_variable_type(name)
                                           : ACF_VARIABLE_TYPE_NONE;
  bool passed = false;
  if (type == ACF_VARIABLE_TYPE_NONE) {
    report_unknown_name(name);
  } else {
    // Every check runs, so one statement can report all of its faults.
    const bool value_ok = check_value(type, name, &value);
    const bool section_ok = check_section(type, name, value);
    const bool entity_ok = check_entity_use(type, name);
    passed = value_ok && section_ok && entity_ok;
  }
  const char* source = intern(morva_source);
  const char* target = intern(morva_target);
  const char* section = intern(morva_section);
  if (passed && morva_asgn_list)
    morva_asgn_list->push_back(MORVA_ASGN_TYPE{section, source, target, type, value, nullptr});
  morva_source = nullptr;
  morva_target = nullptr;
  morva_section = nullptr;
}
