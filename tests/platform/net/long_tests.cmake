# The soak at full length: 200 matches over a lossy link (the default run plays 10).
add_test(NAME RoomSoak.TwoHundredMatches COMMAND ${exe} --gtest_filter=RoomSoak.*)
set_tests_properties(RoomSoak.TwoHundredMatches PROPERTIES ENVIRONMENT QF_SOAK_MATCHES=200 LABELS soak TIMEOUT 600)
