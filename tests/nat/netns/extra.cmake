# The namespace rig makes network namespaces, links and nftables rules (root only; it skips
# with its reason elsewhere) and runs call set-ups in real time through them.
set(TOLBRIN_TEST_PROPERTIES LABELS nat TIMEOUT 300)
