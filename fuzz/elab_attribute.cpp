// libFuzzer harness: whole attribute strings registered on an elaboration context of a small
// in-memory project, as entity or instance attributes, the way a front end hands them over.
// The first byte picks the kind and the switches; the rest is the text. No input may crash,
// end the process or leak; the one internal error a text can raise is an odd-length hex
// identifier, which only tools write.
#include "morva_attr_project.h"

#include "morva_system_export.h"

#include "cfg/cfg.h"
#include "msg/msg.h"
#include "msg/msg_location.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <utility>

namespace {

// Below this length no option list can grow the parser stack beyond its first block, so an
// internal error unwinding through the parser cannot leave that block behind.
constexpr std::size_t HEX_INPUT_LIMIT = 700;
// The string table only grows; a fresh library and project now and then keep memory flat.
constexpr int INPUTS_PER_PROJECT = 20000;

// The library started on its own string table, with one project current.
class SESSION {
public:
  SESSION() : m_table(new MORVA_STRING_TABLE) {
    MORVA_INITIALIZER::initialize(m_table.get());
    m_project.reset(new MORVA_ATTR_PROJECT);
  }
  ~SESSION() {
    m_project.reset();
    MORVA_INITIALIZER::uninitialize();
  }
  SESSION(const SESSION&) = delete;
  SESSION& operator=(const SESSION&) = delete;

  MORVA_ATTR_PROJECT& project() { return *m_project; }

private:
  std::unique_ptr<MORVA_STRING_TABLE> m_table;
  std::unique_ptr<MORVA_ATTR_PROJECT> m_project;
};

struct HARNESS {
  HARNESS() {
    MSG_INTERNAL_ERROR::throw_on_report();
    // A listener keeps posted messages off standard error, which would slow the run.
    msg_add_listener([](const MSG_RECORD&) {});
  }
  std::unique_ptr<SESSION> session;
  int inputs = 0;
};

HARNESS& harness() {
  static HARNESS h;
  return h;
}

SESSION& current_session(HARNESS& h) {
  if (h.session && ++h.inputs % INPUTS_PER_PROJECT == 0)
    h.session.reset();
  if (!h.session)
    h.session = std::make_unique<SESSION>();
  return *h.session;
}

// Registers `site` on a fresh context; walks what it exported.
void register_site(SESSION& session, const MORVA_ATTR_SITE& site) {
  MORVA_ELAB_INFO_CORE context;
  session.project().initialize_context(context, site);
  auto* location = new MSG_TEXT_LOCATION_SCHEMA(site.file.c_str(), site.line, site.column);
  const bool accepted =
      site.kind == MORVA_ATTR_KIND::INSTANCE
          ? context.register_instance_internal_option(site.instance.c_str(), site.text.c_str(),
                                                      location, nullptr)
          : context.register_entity_internal_option(site.text.c_str(), location, nullptr);
  const MORVA_ASGN_LIST_PTR list{context.export_assignment()}; // handed over: freed here
  if (accepted && !list)
    std::abort(); // an accepted text registers its (possibly empty) list
  if (list)
    for (const MORVA_ASGN_TYPE& record : *list) {
      if (!record.location)
        std::abort();
      if (site.kind == MORVA_ATTR_KIND::INSTANCE && !record.target)
        std::abort(); // every instance record names its target
      volatile std::size_t sink = (record.value ? std::strlen(record.value) : 0) +
                                  (record.source ? std::strlen(record.source) : 0) +
                                  (record.target ? std::strlen(record.target) : 0) +
                                  (record.section ? std::strlen(record.section) : 0);
      (void)sink;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0)
    return 0;
  HARNESS& h = harness();
  SESSION& session = current_session(h);

  const std::uint8_t flags = data[0];
  MORVA_ATTR_SITE site;
  site.file = "fuzz.vhd";
  site.entity = "fuzz_entity";
  std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
  if (flags & 8) {
    site.kind = MORVA_ATTR_KIND::INSTANCE;
    site.instance = "u_fuzz";
  }
  // Only the string part before a NUL reaches the library, as from a front end.
  text.resize(std::strlen(text.c_str()));
  site.text = MORVA_ATTR_SHARED_TEXT(std::move(text));
  const bool hex = (flags & 1) && site.text.size() < HEX_INPUT_LIMIT;
  cfg_set_switch("morva_enable_hex_pragmas", hex);
  cfg_set_switch("morva_debug_pragma", flags & 2);
  cfg_set_switch("morva_auto_fill_source_for_instance_asgn_with_target", flags & 4);
  msg_set_debug_level("MORVA", (flags & 16) ? MSG_D_LEVEL_2 : MSG_D_LEVEL_0);

  try {
    register_site(session, site);
  } catch (const MSG_INTERNAL_ERROR_EXCEPTION& e) {
    if (!hex || e.condition != "*src != 0")
      std::abort();
  }
  return 0;
}
