# shellcheck shell=bash
# Sourced by the service benchmarks: free_port prints a loopback port that
# nothing uses, below the range the kernel hands out to outgoing connections
# (the benchmark's own client sockets would otherwise take it).
free_port() {
    local port low
    low=$(awk '{print $1}' /proc/sys/net/ipv4/ip_local_port_range 2>/dev/null)
    [[ $low =~ ^[0-9]+$ && $low -gt 12000 ]] || low=32768
    for _ in $(seq 1 50); do
        port=$((10000 + RANDOM % (low - 10000)))
        ss -Htan "( sport = :$port )" 2>/dev/null | grep -q . || { echo "$port"; return 0; }
    done
    return 1
}
