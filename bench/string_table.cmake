# Heterogeneous look-up of std::unordered_set (the peer) needs C++20.
set_target_properties(${MORVA_BENCH_TARGET} PROPERTIES CXX_STANDARD 20)
