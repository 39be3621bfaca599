// counter.v -- a small Verilog design whose tovari_attribute strings show what
// morva-attr reports: good strings, and bad ones of several kinds.

// Good: two assignments on the module, in the -name form.
(* tovari_attribute = "-name OPTIMIZATION_GOAL SPEED; -name MAX_FANOUT 16" *)
module counter #(parameter WIDTH = 8) (
  input  wire             clk,
  input  wire             reset,
  input  wire             enable,
  output reg  [WIDTH-1:0] count
);
  // "@(*)" is an event control, not an attribute.
  always @(*) begin end
  always @(posedge clk)
    if (reset)
      count <= {WIDTH{1'b0}};
    else if (enable)
      count <= count + 1'b1;
endmodule

// Good: the short form, and an old value that the settings model converts.
// Bad: an obsolete name, and a -from without a -to on a module.
(* tovari_attribute = "KEEP_HIERARCHY = on; RAM_STYLE = LUT" *)
(* tovari_attribute = "-name OPTIMIZE_FOR SPEED" *)
(* tovari_attribute = "-name PRESERVE_REGISTER on -from clk" *)
module counter_pair (
  input  wire       clk,
  input  wire       reset,
  output wire [3:0] low,
  output wire [7:0] high
);
  // Good: an instance attribute whose target is quoted (escaped quotes in Verilog).
  (* keep, tovari_attribute = "-name DONT_TOUCH on -to \"count[0]\"" *)
  counter #(.WIDTH(4)) u_low (.clk(clk), .reset(reset), .enable(1'b1), .count(low));

  // Bad: a name that is no setting, and a value that is not an integer.
  (* tovari_attribute = "-name FAST_MODE on; -name MAX_FANOUT lots" *)
  counter u_high (.clk(clk), .reset(reset), .enable(1'b1), .count(high));

  // Bad: a setting that cannot be made on a design entity, and both -from and -to on
  // an instance.
  (* tovari_attribute = "-name TOP_LEVEL_ENTITY counter_pair" *)
  (* tovari_attribute = "-from clk -to count -name PRESERVE_REGISTER on" *)
  counter u_spare (.clk(clk), .reset(reset), .enable(1'b0), .count());

  // Bad: "=" after a -name statement breaks the grammar.
  (* tovari_attribute = "-name SYNTHESIS_EFFORT = HIGH" *)
  counter u_last (.clk(clk), .reset(reset), .enable(1'b0), .count());
endmodule
