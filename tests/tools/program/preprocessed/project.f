// The fabric project as the synthesis flow reads it.
+incdir+include
-D SYNTHESIS +define+SMALL
rtl/top.v
rtl/guarded.v  # the counter
rtl/generated.sv
