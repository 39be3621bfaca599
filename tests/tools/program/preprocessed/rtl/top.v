`timescale 1ns / 1ps
`default_nettype none
`include "attrs.vh"
`include "attrs.vh"
`include "local.vh"

(* tovari_attribute = "-name KEEP_HIERARCHY on" *)
`default_nettype wire
module top (
    input  wire clk,
    input  wire rst_n,
    input  wire rx,
    output wire tx
);
  wire q;

  `FANOUT8
  `CELL u_sync (.clk(clk), .d(rst_n), .q(q));

  `KEEP(q) uart_rx `RX_NAME (.clk(clk), .rx(rx));

  (* keep, tovari_attribute = "-name SLEW_RATE FAST -to tx" *)
  uart_tx #(.BAUD(115200)) u_tx (.clk(clk), .tx(tx));
endmodule
