// Directives that go wrong, and a bad attribute in a branch that is never compiled.
`include "missing.vh"
`ifdef GATE_LEVEL
(* tovari_attribute = "-name MAX_FANOUT" *)
module netlist; endmodule
`endif
(* tovari_attribute = `NO_SUCH_MACRO *)
module m; endmodule
`define LOOP `LOOP
`LOOP
`endif
`ifdef NEVER_CLOSED
