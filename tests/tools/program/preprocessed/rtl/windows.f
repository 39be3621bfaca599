// The project of project.f as written on Windows (line ends too): backslashes, and
// names taken from this folder.
+incdir+..\include
-D SYNTHESIS +define+SMALL
top.v
guarded.v  # the counter
