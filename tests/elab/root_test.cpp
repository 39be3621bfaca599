// The analyzer and elaborator bases and the analysis information record.
#include "morva_system_export.h"
#include "morva_test_support.h"

namespace {

class RootTest : public MORVA_TEST {};

class PLAIN_ELABORATOR : public MORVA_ELABORATOR {
public:
  bool elaborate_entity() override { return true; }
};

TEST_F(RootTest, ElaborationFromExtractInfoMustBeOverridden) {
  PLAIN_ELABORATOR elaborator;
  PLAIN_ELABORATOR copy(elaborator);
  EXPECT_TRUE(copy.elaborate_entity());
  EXPECT_INTERNAL_ERROR(elaborator.elaborate(nullptr),
                        "Elaborate function using Extract Info not implemented");
}

TEST_F(RootTest, AnalyzeInfoKeepsItsPointersUnowned) {
  std::list<MORVA_ENTITY*> entities;
  std::list<std::string> path{"lib"};
  std::list<MORVA_SRC_FILE*> includes;
  std::list<MORVA_SRC_FILE*> dependents;
  MORVA_ANALYZE_INFO::MACRO_USAGE_MAP macros;
  macros["a.v"]["WIDTH"].m_use_count = 2;
  MORVA_ANALYZE_INFO::PRAGMA_USAGE_MAP pragmas;
  MORVA_ANALYZE_INFO info(&entities, &path, nullptr, &includes, &dependents, nullptr, nullptr,
                          &macros, &pragmas);
  MORVA_ANALYZE_INFO copy(info);
  EXPECT_EQ(copy.get_entities(), &entities);
  EXPECT_EQ(copy.get_path(), &path);
  EXPECT_EQ(copy.get_includes(), &includes);
  EXPECT_EQ(copy.get_dependents(), &dependents);
  EXPECT_EQ(copy.get_macro_usage()->find("a.v")->second.find("WIDTH")->second.m_use_count, 2);
  EXPECT_EQ(copy.get_pragma_usage(), &pragmas);
}

} // namespace
