`define RX_NAME u_rx
