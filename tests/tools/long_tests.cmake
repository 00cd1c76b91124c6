# Every shipped course played by the course bot (quillfen-course validate), in eight shards so
# ctest spreads them over the cores between other tests. Label "courses": the normal suite runs
# them; the sanitized suite leaves them out (the bot under the sanitizers would take an hour).
file(GLOB qf_course_files CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/assets/courses/*.json)
list(SORT qf_course_files)
set(qf_shards 8)
math(EXPR qf_last_shard "${qf_shards} - 1")
foreach(shard RANGE ${qf_last_shard})
  set(files)
  set(i 0)
  foreach(f ${qf_course_files})
    math(EXPR pick "${i} % ${qf_shards}")
    if(pick EQUAL shard)
      list(APPEND files ${f})
    endif()
    math(EXPR i "${i} + 1")
  endforeach()
  add_test(NAME courses.validate.${shard} COMMAND $<TARGET_FILE:quillfen-course> validate -j 1 ${files})
  set_tests_properties(courses.validate.${shard} PROPERTIES LABELS courses TIMEOUT 900
                       ENVIRONMENT "SDL_VIDEODRIVER=offscreen;SDL_AUDIODRIVER=dummy")
endforeach()
