# The namespace rig makes network namespaces, links and nftables rules (root only; it skips
# with its reason elsewhere) and runs call set-ups in real time through them.
# Its call set-ups take half a minute: they start before the short suites (cmake/testbatches.cmake).
set(TOLBRIN_TEST_PROPERTIES LABELS nat TIMEOUT 300 COST 500)
