# Libraries of the Oracle kind: the client library is loaded at run time (UOciLib).
target_link_libraries(quill_db PUBLIC ${CMAKE_DL_LIBS})
