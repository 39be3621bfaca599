//------------------------------------------------------------------------------
// morva_attr_scan_builder.cpp
//------------------------------------------------------------------------------
#include "morva_attr_scan_builder.h"

void MORVA_ATTR_SCAN_BUILDER::add_site(MORVA_ATTR_SITE site) {
  if (site.file.empty())
    site.file = m_file;
  if (site.text.find('\0') != std::string::npos) {
    add_note(MORVA_ATTR_PLACE{site.file, site.line, site.column},
             "tovari_attribute text holds a NUL character; it is not checked");
    return;
  }
  if (site.kind != MORVA_ATTR_KIND::INSTANCE) {
    site.instance.clear();
    site.module_type.clear();
  }
  m_scan.sites.push_back(std::move(site));
}

void MORVA_ATTR_SCAN_BUILDER::add_note(MORVA_ATTR_POSITION where, const std::string& text) {
  m_scan.notes.push_back(MORVA_ATTR_NOTE{m_file, where.line, where.column, text});
}

void MORVA_ATTR_SCAN_BUILDER::add_note(const MORVA_ATTR_PLACE& where, const std::string& text) {
  m_scan.notes.push_back(MORVA_ATTR_NOTE{where.file, where.line, where.column, text});
}
