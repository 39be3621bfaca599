-- uart.vhd -- a small VHDL design whose tovari_attribute strings show what
-- morva-attr reports: good strings, and bad ones of several kinds.
library ieee;
use ieee.std_logic_1164.all;

entity uart_tx is
  port (
    clk   : in  std_logic;
    start : in  std_logic;
    data  : in  std_logic_vector(7 downto 0);
    tx    : out std_logic
  );
  attribute tovari_attribute : string;
  -- Good: a state-machine setting and a note whose value holds blanks (doubled quotes).
  attribute tovari_attribute of uart_tx : entity is
    "-name STATE_MACHINE_ENCODING ONE_HOT; -name USER_NOTE ""transmit side""";
end entity;

architecture rtl of uart_tx is
  signal shift : std_logic_vector(9 downto 0) := (others => '1');
  -- A character literal holding a quote opens no string.
  constant QUOTE : character := '"';
begin
  tx <= shift(0) when start = '0' else '1';
end architecture;

entity uart is
  port (
    clk : in  std_logic;
    tx  : out std_logic
  );
  attribute tovari_attribute : string;
  -- Bad: -section_id on a setting that takes no sections, and a repeated -to.
  attribute tovari_attribute of uart : entity is
    "-section_id io -name KEEP_HIERARCHY on; " &
    "-name SLEW_RATE FAST -to tx -to rx";
end entity;

architecture rtl of uart is
  attribute tovari_attribute : string;
  -- Good: the braced form on an instance; the instance becomes the target.
  attribute tovari_attribute of u_tx : label is "{-section_id pins} IO_STANDARD = LVCMOS33";
  -- Bad: an unsupported character after -to, and a semicolon after the last statement.
  attribute tovari_attribute of u_rx : label is "-name WEAK_PULL_UP on -to /";
  attribute tovari_attribute of u_spare : label is "-name MAX_FANOUT 4;";
begin
  u_tx : entity work.uart_tx port map (clk => clk, start => '0', data => x"55", tx => tx);
  u_rx : entity work.uart_tx port map (clk => clk, start => '0', data => x"AA", tx => open);
  u_spare : entity work.uart_tx port map (clk => clk, start => '1', data => x"00", tx => open);
end architecture;
