# Shared by the test scripts (source it): within SECONDS CONDITION... polls a shell
# condition every 0.1 s and fails when it has not held within the given time.
within() {
    limit=$(($1 * 10))
    shift
    while ! eval "$@"; do
        limit=$((limit - 1))
        [ "$limit" -gt 0 ] || return 1
        sleep 0.1
    done
}
