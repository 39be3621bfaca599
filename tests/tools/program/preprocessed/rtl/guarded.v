// Attributes only a synthesis run sees.
`ifdef SYNTHESIS
(* tovari_attribute = "-name OPTIMIZATION_GOAL SPEED" *)
`else
(* tovari_attribute = "-name OPTIMIZATION_GOAL AREA" *)
`endif
module counter #(
    parameter WIDTH = 8
) (
    input clk,
    output reg [WIDTH-1:0] count
);
`ifdef SYNTHESIS
  (* tovari_attribute = "-name PRESERVE_REGISTER on -to count" *)
  `ifdef FAST
  adder_fast u_add (.a(count), .y());
  `elsif SMALL
  adder_small u_add (.a(count), .y());
  `else
  adder u_add (.a(count), .y());
  `endif
`endif
  always @(posedge clk) count <= count + 1'b1;
endmodule
`undef SYNTHESIS
`ifdef SYNTHESIS
(* tovari_attribute = "-name NEVER_SEEN on" *)
module never; endmodule
`endif
