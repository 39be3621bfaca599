//------------------------------------------------------------------------------
// morva_attr_scan_builder.cpp
//------------------------------------------------------------------------------
#include "morva_attr_scan_builder.h"

void MORVA_ATTR_SCAN_BUILDER::set_early_notes(std::vector<MORVA_ATTR_NOTE> notes) {
  m_early = std::move(notes);
  m_next_early = 0;
  // Ranks files by first appearance: emplace leaves a known file's rank alone, and a new one gets
  // the number of files seen before it. early_before compares these ranks.
  for (const MORVA_ATTR_NOTE& note : m_early)
    m_order.emplace(note.file, m_order.size());
}

bool MORVA_ATTR_SCAN_BUILDER::checkable(const MORVA_ATTR_SITE& site) {
  return site.text.str().find('\0') == std::string::npos;
}

bool MORVA_ATTR_SCAN_BUILDER::accept(MORVA_ATTR_SITE& site) {
  if (site.file.empty())
    site.file = m_file;
  if (!checkable(site)) {
    // The refused site is replaced by a note at its place, so the caller's add_site or
    // add_open_site passes on no site.
    add_note(MORVA_ATTR_PLACE{site.file, site.line, site.column},
             "tovari_attribute text holds a NUL character; it is not checked");
    return false;
  }
  if (site.kind != MORVA_ATTR_KIND::INSTANCE) {
    site.instance.clear();
    site.module_type.clear();
  }
  return true;
}

void MORVA_ATTR_SCAN_BUILDER::add_site(MORVA_ATTR_SITE site) {
  if (!accept(site))
    return;
  // Pending notes must leave first, or those standing before the site would come out after it.
  notes_before(site);
  emit(std::move(site));
}

std::size_t MORVA_ATTR_SCAN_BUILDER::add_open_site(MORVA_ATTR_SITE site) {
  if (!accept(site))
    return NOT_OPENED;
  notes_before(site);
  // Set after the earlier notes are emitted, so that for a first open site they go straight to the
  // sink, and before the site itself, which must land in m_held for the returned index to be
  // right.
  m_holding = true;
  emit(std::move(site));
  return m_held.size() - 1;
}

MORVA_ATTR_SITE& MORVA_ATTR_SCAN_BUILDER::open_site(std::size_t index) {
  // The index is good until release(), and NOT_OPENED must not be passed. Another item added to
  // m_held may move the elements, so do not keep the reference across calls that emit.
  return std::get<MORVA_ATTR_SITE>(m_held[index]);
}

void MORVA_ATTR_SCAN_BUILDER::release() {
  // Cleared first, since emit would otherwise put the items straight back into m_held.
  m_holding = false;
  std::vector<ITEM> held = std::move(m_held);
  m_held.clear();
  for (ITEM& item : held)
    emit(std::move(item));
}

void MORVA_ATTR_SCAN_BUILDER::settle() {
  while (!m_notes.empty()) {
    MORVA_ATTR_NOTE note = std::move(m_notes.front());
    m_notes.pop_front();
    emit(std::move(note));
  }
}

void MORVA_ATTR_SCAN_BUILDER::finish() {
  // Held items were emitted earliest, so they go first, then queued notes, then the early notes
  // nothing has overtaken.
  release();
  settle();
  while (m_next_early < m_early.size())
    emit(std::move(m_early[m_next_early++]));
  m_early.clear();
}

void MORVA_ATTR_SCAN_BUILDER::add_note(MORVA_ATTR_POSITION where, const std::string& text) {
  add_note(MORVA_ATTR_PLACE{m_file, where.line, where.column}, text);
}

void MORVA_ATTR_SCAN_BUILDER::add_note(const MORVA_ATTR_PLACE& where, const std::string& text) {
  MORVA_ATTR_NOTE note{where.file, where.line, where.column, text};
  m_order.emplace(note.file, m_order.size());
  while (m_next_early < m_early.size() && early_before(m_early[m_next_early], note))
    m_notes.push_back(std::move(m_early[m_next_early++]));
  m_notes.push_back(std::move(note));
}

void MORVA_ATTR_SCAN_BUILDER::notes_before(const MORVA_ATTR_SITE& site) {
  while (!m_notes.empty() && morva_attr_note_before(m_notes.front(), site)) {
    MORVA_ATTR_NOTE note = std::move(m_notes.front());
    m_notes.pop_front();
    emit(std::move(note));
  }
  // A queued note that has to wait holds back the remaining early notes too, because those
  // preceding it were already queued by add_note.
  if (!m_notes.empty())
    return;
  while (m_next_early < m_early.size() && morva_attr_note_before(m_early[m_next_early], site))
    emit(std::move(m_early[m_next_early++]));
}

bool MORVA_ATTR_SCAN_BUILDER::early_before(const MORVA_ATTR_NOTE& early,
                                           const MORVA_ATTR_NOTE& note) {
  // Both files were ranked before this call, so the lookups insert nothing. At an equal place the
  // result is false, and the new note goes ahead of the early one.
  std::size_t early_file = m_order[early.file];
  std::size_t note_file = m_order[note.file];
  if (early_file != note_file)
    return early_file < note_file;
  return early.line != note.line ? early.line < note.line : early.column < note.column;
}

void MORVA_ATTR_SCAN_BUILDER::emit(ITEM item) {
  // While a site is open, everything behind it is held as well, which keeps the order intact until
  // release().
  if (m_holding) {
    m_held.push_back(std::move(item));
    return;
  }
  if (auto* site = std::get_if<MORVA_ATTR_SITE>(&item))
    m_sink.site(std::move(*site));
  else
    m_sink.note(std::move(std::get<MORVA_ATTR_NOTE>(item)));
}
