//------------------------------------------------------------------------------
// morva_attr_scan_builder.cpp
//------------------------------------------------------------------------------
#include "morva_attr_scan_builder.h"

void MORVA_ATTR_SCAN_BUILDER::add_site(MORVA_ATTR_POSITION where, MORVA_ATTR_KIND kind,
                                       const std::string& entity, const std::string& instance,
                                       const std::string& text) {
  if (text.find('\0') != std::string::npos) {
    add_note(where, "tovari_attribute text holds a NUL character; it is not checked");
    return;
  }
  MORVA_ATTR_SITE site;
  site.file = m_file;
  site.line = where.line;
  site.column = where.column;
  site.kind = kind;
  site.entity = entity;
  if (kind == MORVA_ATTR_KIND::INSTANCE)
    site.instance = instance;
  site.text = text;
  m_scan.sites.push_back(std::move(site));
}

void MORVA_ATTR_SCAN_BUILDER::add_note(MORVA_ATTR_POSITION where, const std::string& text) {
  m_scan.notes.push_back(MORVA_ATTR_NOTE{m_file, where.line, where.column, text});
}
