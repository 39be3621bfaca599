// Gate-level netlist database stand-in: components, parameters, ownership of information.
#include "cdb/cdb_sgate.h"

#include <gtest/gtest.h>

namespace {

TEST(CdbSgateTest, ComponentGivesItsParametersByPosition) {
  CDB_SGATE_HIERARCHY hierarchy;
  CDB_SGATE_NETLIST* netlist = hierarchy.create_netlist("sub");
  CDB_SGATE_COMPONENT* top = hierarchy.create_component("top", nullptr, nullptr);
  CDB_SGATE_COMPONENT* inst = hierarchy.create_component("u1", top, netlist);
  EXPECT_EQ(inst->get_parent(), top);
  EXPECT_EQ(inst->get_netlist(), netlist);
  // The architecture name is null until it is set, so a reader must allow for that.
  EXPECT_EQ(inst->get_architecture_name(), nullptr);
  inst->set_architecture_name("rtl");
  EXPECT_STREQ(inst->get_architecture_name(), "rtl");

  // The type is stored as the number given and comes back unchanged.
  inst->add_parameter("WIDTH", "8", static_cast<ACF_VARIABLE_TYPE_ENUM>(530));
  const char* name = nullptr;
  const char* value = nullptr;
  ACF_VARIABLE_TYPE_ENUM type = ACF_VARIABLE_TYPE_NONE;
  // The returned pointer tells whether the position exists. With one parameter only position 0
  // does; 1 and -1 both give null. The output arguments may be left out.
  ASSERT_NE(inst->get_parameter_at_pos(0, &name, &value, &type), nullptr);
  EXPECT_STREQ(name, "WIDTH");
  EXPECT_STREQ(value, "8");
  EXPECT_EQ(type, 530);
  EXPECT_EQ(inst->get_parameter_at_pos(1), nullptr);
  EXPECT_EQ(inst->get_parameter_at_pos(-1), nullptr);

  EXPECT_FALSE(inst->test_flag(CDB_SGATE_COMPONENT::FLAG_POSITIONAL_PARAMETERS));
  inst->set_flag(CDB_SGATE_COMPONENT::FLAG_POSITIONAL_PARAMETERS);
  // Asking with the plain number ties the named flag to 8.
  EXPECT_TRUE(inst->test_flag(8));
}

TEST(CdbSgateTest, NetlistOwnsPinsAndInformation) {
  CDB_SGATE_NETLIST netlist("n");
  CDB_SGATE_IO* pin = netlist.create_io("a");
  EXPECT_EQ(pin->get_netlist(), &netlist);
  CDB_SGATE_NETLIST other("o");
  // A netlist deletes only pins of its own. The refused call leaves the pin alive, so its owner
  // can still delete it.
  EXPECT_FALSE(other.delete_io(pin));
  EXPECT_TRUE(netlist.delete_io(pin));
  EXPECT_TRUE(netlist.get_ios().empty());
  // The netlist takes ownership of the object, so the test never deletes it.
  netlist.set_info(new CDB_SGATE_NETLIST_INFO);
  netlist.set_info(new CDB_SGATE_NETLIST_INFO); // the first is deleted
  EXPECT_NE(netlist.get_info(), nullptr);
}

} // namespace
