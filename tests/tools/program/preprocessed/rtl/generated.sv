// Instances and settings made by macros with arguments.
`define INST(kind, inst, goal) \
  (* tovari_attribute = `"-name OPTIMIZATION_GOAL goal`" *) \
  kind u_``inst (.clk(clk))
`define FANOUT(n) (* tovari_attribute = `"-name MAX_FANOUT n`" *)

module generated (input logic clk);
  `INST(fifo, in, SPEED);
  `INST(fifo, out, AREA);
  `FANOUT(16) pipe u_pipe (.clk(clk));
endmodule
