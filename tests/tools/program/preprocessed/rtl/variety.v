// Module names, instance lists and texts that come through the preprocessor.
`define NAME_OF(block) block``_core
`define NOTE "-name USER_NOTE \"made by `NAME_OF\""
`define TWO_CELLS(kind) \
  kind u_first (.a(a)), \
       u_second (.a(a))

(* tovari_attribute = `NOTE *)
module `NAME_OF(dsp) (input a);
  (* tovari_attribute = "-name DONT_TOUCH on" *)
  `TWO_CELLS(buffer);
`ifdef SMALL
  `undef SMALL
`endif
`ifndef SMALL
  (* tovari_attribute = "-name MAX_FANOUT 4", tovari_attribute = "-name MAX_FANOUT 2" *)
  buffer u_third (.a(a));
`endif
  (* tovari_attribute = "-name USER_NOTE \"tab\there\101\"" *) buffer u_fourth (.a(a));
endmodule

`define MODULE_KEYWORD module
(* tovari_attribute = "KEEP_HIERARCHY = on" *)
`MODULE_KEYWORD plain;
endmodule
