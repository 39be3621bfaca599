// Shared synthesis settings of the fabric blocks.
`ifndef ATTRS_VH
`define ATTRS_VH

`define FANOUT8 (* tovari_attribute = "-name MAX_FANOUT 8" *)
`define KEEP(what) (* tovari_attribute = `"-name DONT_TOUCH on -to what`" *)
`define CELL sync_cell

`endif
