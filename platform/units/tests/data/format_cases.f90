program cases
  implicit none
  integer :: i, k
  real(8) :: x, xs(20)
  integer :: is(20)
  character(len=40) :: s
  character(len=200) :: rec
  real(8) :: r
  integer :: n
  character(len=40) :: a
  write(*,'(A)') 'CASE 0'
  write(*,'(I5)') int(42,4)
  write(*,'(A)') 'CASE 1'
  write(*,'(I5)') (int(-42,4))
  write(*,'(A)') 'CASE 2'
  write(*,'(I5)') int(0,4)
  write(*,'(A)') 'CASE 3'
  write(*,'(I5)') int(99999,4)
  write(*,'(A)') 'CASE 4'
  write(*,'(I5)') int(100000,4)
  write(*,'(A)') 'CASE 5'
  write(*,'(I5)') (int(-9999,4))
  write(*,'(A)') 'CASE 6'
  write(*,'(I5)') (int(-10000,4))
  write(*,'(A)') 'CASE 7'
  write(*,'(I1)') int(0,4)
  write(*,'(A)') 'CASE 8'
  write(*,'(I1)') (int(-1,4))
  write(*,'(A)') 'CASE 9'
  write(*,'(I3)') int(2147483647,4)
  write(*,'(A)') 'CASE 10'
  write(*,'(I11)') (int(-2147483647,4))
  write(*,'(A)') 'CASE 11'
  write(*,'(F8.3)') (3.14159d0)
  write(*,'(A)') 'CASE 12'
  write(*,'(F8.3)') (-3.14159d0)
  write(*,'(A)') 'CASE 13'
  write(*,'(F8.3)') (0.0d0)
  write(*,'(A)') 'CASE 14'
  write(*,'(F8.3)') (sign(0d0, -1d0))
  write(*,'(A)') 'CASE 15'
  write(*,'(F8.3)') (0.0005d0)
  write(*,'(A)') 'CASE 16'
  write(*,'(F8.3)') (0.00049d0)
  write(*,'(A)') 'CASE 17'
  write(*,'(F8.3)') (-0.0004d0)
  write(*,'(A)') 'CASE 18'
  write(*,'(F8.3)') (123456.789d0)
  write(*,'(A)') 'CASE 19'
  write(*,'(F4.2)') (0.5d0)
  write(*,'(A)') 'CASE 20'
  write(*,'(F3.2)') (0.5d0)
  write(*,'(A)') 'CASE 21'
  write(*,'(F4.2)') (-0.5d0)
  write(*,'(A)') 'CASE 22'
  write(*,'(F3.2)') (-0.5d0)
  write(*,'(A)') 'CASE 23'
  write(*,'(F5.2)') (0.125d0)
  write(*,'(A)') 'CASE 24'
  write(*,'(F5.2)') (0.375d0)
  write(*,'(A)') 'CASE 25'
  write(*,'(F3.0)') (2.5d0)
  write(*,'(A)') 'CASE 26'
  write(*,'(F3.0)') (3.5d0)
  write(*,'(A)') 'CASE 27'
  write(*,'(F5.2)') (0.045d0)
  write(*,'(A)') 'CASE 28'
  write(*,'(F6.0)') (-0.4d0)
  write(*,'(A)') 'CASE 29'
  write(*,'(F12.0)') (1d9)
  write(*,'(A)') 'CASE 30'
  write(*,'(F5.1)') (99.95d0)
  write(*,'(A)') 'CASE 31'
  write(*,'(F4.1)') (99.96d0)
  write(*,'(A)') 'CASE 32'
  write(*,'(F20.10)') (0.3333333333333333d0)
  write(*,'(A)') 'CASE 33'
  write(*,'(F10.3)') (1d-10)
  write(*,'(A)') 'CASE 34'
  write(*,'(F2.0)') (0.4d0)
  write(*,'(A)') 'CASE 35'
  write(*,'(F1.0)') (0.4d0)
  write(*,'(A)') 'CASE 36'
  write(*,'(F8.2)') (1d300)
  write(*,'(A)') 'CASE 37'
  write(*,'(F30.2)') (1d25)
  write(*,'(A)') 'CASE 38'
  write(*,'(F6.2)') (-9.999d0)
  write(*,'(A)') 'CASE 39'
  write(*,'(F5.2)') (-9.999d0)
  write(*,'(A)') 'CASE 40'
  write(*,'(E12.4)') (12345.678d0)
  write(*,'(A)') 'CASE 41'
  write(*,'(E12.4)') (-0.000123456d0)
  write(*,'(A)') 'CASE 42'
  write(*,'(E12.4)') (0.0d0)
  write(*,'(A)') 'CASE 43'
  write(*,'(E12.4)') (sign(0d0, -1d0))
  write(*,'(A)') 'CASE 44'
  write(*,'(E12.4)') (1d100)
  write(*,'(A)') 'CASE 45'
  write(*,'(E12.4)') (1d-100)
  write(*,'(A)') 'CASE 46'
  write(*,'(E12.4)') (9.99995d0)
  write(*,'(A)') 'CASE 47'
  write(*,'(E12.4)') (9.99994d0)
  write(*,'(A)') 'CASE 48'
  write(*,'(E8.4)') (1.0d0)
  write(*,'(A)') 'CASE 49'
  write(*,'(E9.4)') (1.0d0)
  write(*,'(A)') 'CASE 50'
  write(*,'(E10.4)') (-1.0d0)
  write(*,'(A)') 'CASE 51'
  write(*,'(E10.4)') (1.0d0)
  write(*,'(A)') 'CASE 52'
  write(*,'(D12.4)') (12345.678d0)
  write(*,'(A)') 'CASE 53'
  write(*,'(D15.6)') (-1d-5)
  write(*,'(A)') 'CASE 54'
  write(*,'(E12.4)') (1d300)
  write(*,'(A)') 'CASE 55'
  write(*,'(E12.4)') (5d-324)
  write(*,'(A)') 'CASE 56'
  write(*,'(E15.7)') (0.1d0)
  write(*,'(A)') 'CASE 57'
  write(*,'(E25.17)') (0.1d0)
  write(*,'(A)') 'CASE 58'
  write(*,'(1PE12.4)') (12345.678d0)
  write(*,'(A)') 'CASE 59'
  write(*,'(2PE12.4)') (12345.678d0)
  write(*,'(A)') 'CASE 60'
  write(*,'(-1PE12.4)') (12345.678d0)
  write(*,'(A)') 'CASE 61'
  write(*,'(-3PE12.4)') (12345.678d0)
  write(*,'(A)') 'CASE 62'
  write(*,'(5PE12.4)') (12345.678d0)
  write(*,'(A)') 'CASE 63'
  write(*,'(1PD15.6)') (-0.00314159d0)
  write(*,'(A)') 'CASE 64'
  write(*,'(1PE10.3)') (9.9996d0)
  write(*,'(A)') 'CASE 65'
  write(*,'(1PE10.3)') (0.0d0)
  write(*,'(A)') 'CASE 66'
  write(*,'(G12.4)') (0.0d0)
  write(*,'(A)') 'CASE 67'
  write(*,'(G12.4)') (sign(0d0, -1d0))
  write(*,'(A)') 'CASE 68'
  write(*,'(G12.4)') (0.099999d0)
  write(*,'(A)') 'CASE 69'
  write(*,'(G12.4)') (0.09999d0)
  write(*,'(A)') 'CASE 70'
  write(*,'(G12.4)') (0.1d0)
  write(*,'(A)') 'CASE 71'
  write(*,'(G12.4)') (1.0d0)
  write(*,'(A)') 'CASE 72'
  write(*,'(G12.4)') (9.9995d0)
  write(*,'(A)') 'CASE 73'
  write(*,'(G12.4)') (9999.4d0)
  write(*,'(A)') 'CASE 74'
  write(*,'(G12.4)') (9999.5d0)
  write(*,'(A)') 'CASE 75'
  write(*,'(G12.4)') (12345.0d0)
  write(*,'(A)') 'CASE 76'
  write(*,'(G12.4)') (0.01d0)
  write(*,'(A)') 'CASE 77'
  write(*,'(G12.4)') (-0.5d0)
  write(*,'(A)') 'CASE 78'
  write(*,'(G12.4)') (1d10)
  write(*,'(A)') 'CASE 79'
  write(*,'(G10.3)') (100.0d0)
  write(*,'(A)') 'CASE 80'
  write(*,'(G10.3)') (999.5d0)
  write(*,'(A)') 'CASE 81'
  write(*,'(G8.2)') (1.5d0)
  write(*,'(A)') 'CASE 82'
  write(*,'(1PG12.4)') (0.01d0)
  write(*,'(A)') 'CASE 83'
  write(*,'(1PG12.4)') (5.0d0)
  write(*,'(A)') 'CASE 84'
  write(*,'(G6.2)') (-1.5d0)
  write(*,'(A)') 'CASE 85'
  write(*,'(G5.2)') (-1.5d0)
  write(*,'(A)') 'CASE 86'
  write(*,'(G15.7)') (3.14159265358979d0)
  write(*,'(A)') 'CASE 87'
  write(*,'(D12.4)') (0.0d0)
  write(*,'(A)') 'CASE 88'
  write(*,'(2PF8.2)') (1.2345d0)
  write(*,'(A)') 'CASE 89'
  write(*,'(-1PF8.3)') (12.345d0)
  write(*,'(A)') 'CASE 90'
  write(*,'(1PF6.1)') (0.25d0)
  write(*,'(A)') 'CASE 91'
  write(*,'(-2PF8.1)') (1234.5d0)
  write(*,'(A)') 'CASE 92'
  write(*,'(1PE12.4,F8.3)') (1.5d0), (2.25d0)
  write(*,'(A)') 'CASE 93'
  write(*,'(1PE12.4,0PF8.3)') (1.5d0), (2.25d0)
  write(*,'(A)') 'CASE 94'
  write(*,'(A5)') 'abc'
  write(*,'(A)') 'CASE 95'
  write(*,'(A2)') 'abc'
  write(*,'(A)') 'CASE 96'
  write(*,'(A)') 'Hello'
  write(*,'(A)') 'CASE 97'
  write(*,'(A3,A3)') 'XY', 'Z'
  write(*,'(A)') 'CASE 98'
  write(*,'(I3,5X,I3)') int(1,4), int(2,4)
  write(*,'(A)') 'CASE 99'
  write(*,'(T10,I2,T1,I2)') int(5,4), int(7,4)
  write(*,'(A)') 'CASE 100'
  write(*,'(I5,TL3,I2)') int(12345,4), int(9,4)
  write(*,'(A)') 'CASE 101'
  write(*,'(TR3,A)') 'X'
  write(*,'(A)') 'CASE 102'
  write(*,'(I3,5X)') int(1,4)
  write(*,'(A)') 'CASE 103'
  write(*,'(T5,A1,T2,A1)') 'a', 'b'
  write(*,'(A)') 'CASE 104'
  write(*,'(A4,TL10,A1)') 'abcd', 'z'
  write(*,'(A)') 'CASE 105'
  write(*,'(I3,T20)') int(1,4)
  write(*,'(A)') 'CASE 106'
  write(*,'(T3,A2,TR2,A2)') 'ab', 'cd'
  write(*,'(A)') 'CASE 107'
  write(*,'(I3/I3)') int(1,4), int(2,4)
  write(*,'(A)') 'CASE 108'
  write(*,'(I3//I3)') int(1,4), int(2,4)
  write(*,'(A)') 'CASE 109'
  write(*,'(/I3)') int(1,4)
  write(*,'(A)') 'CASE 110'
  write(*,'(I3/)') int(1,4)
  write(*,'(A)') 'CASE 111'
  write(*,'(3I4)') int(1,4), int(2,4), int(3,4)
  write(*,'(A)') 'CASE 112'
  write(*,'(2(I2,1X,F5.1))') int(1,4), (1.5d0), int(2,4), (2.5d0)
  write(*,'(A)') 'CASE 113'
  write(*,'(I2,2(1X,I2,2(A1)))') int(1,4), int(2,4), 'a', 'b', int(3,4), 'c', 'd'
  write(*,'(A)') 'CASE 114'
  write(*,'(I3)') int(1,4), int(2,4), int(3,4)
  write(*,'(A)') 'CASE 115'
  write(*,'(2I3)') int(1,4), int(2,4), int(3,4), int(4,4), int(5,4)
  write(*,'(A)') 'CASE 116'
  write(*,'(A2,2(I3))') 'ab', int(1,4), int(2,4), int(3,4), int(4,4), int(5,4)
  write(*,'(A)') 'CASE 117'
  write(*,'(I2,(I3,I4))') int(1,4), int(2,4), int(3,4), int(4,4), int(5,4)
  write(*,'(A)') 'CASE 118'
  write(*,'(I2,3(I3,(I1)))') int(1,4), int(2,4), int(3,4), int(4,4), int(5,4), int(6,4), int(7,4), int(8,4), int(9,4)
  write(*,'(A)') 'CASE 119'
  write(*,'(I2,2(I3),I4)') int(1,4), int(2,4), int(3,4), int(4,4), int(5,4), int(6,4), int(7,4)
  write(*,'(A)') 'CASE 120'
  write(*,'(1X,2(F6.2,2X))') (1.0d0), (2.0d0), (3.0d0), (4.0d0), (5.0d0)
  write(*,'(A)') 'CASE 121'
  write(*,'(''X='',I3)') int(5,4)
  write(*,'(A)') 'CASE 122'
  write(*,'(''A'',I2,''B'',I2)') int(1,4)
  write(*,'(A)') 'CASE 123'
  write(*,'("say ""hi""",I2)') int(3,4)
  write(*,'(A)') 'CASE 124'
  write(*,'(''V'',I2)') int(1,4), int(2,4)
  write(*,'(A)') 'CASE 125'
  write(*,'(4I3)') int(1,4), int(2,4)
  write(*,'(A)') 'INPUT 0'
  rec = '  12345   '
  read(rec(1:10),'(F10.2)') r
  write(*,'(ES26.17E3)') r
  write(*,'(A)') 'INPUT 1'
  rec = '1 2 3'
  read(rec(1:5),'(F10.2)') r
  write(*,'(ES26.17E3)') r
  write(*,'(A)') 'INPUT 2'
  rec = '  1.5'
  read(rec(1:5),'(F10.2)') r
  write(*,'(ES26.17E3)') r
  write(*,'(A)') 'INPUT 3'
  rec = '1.5E2'
  read(rec(1:5),'(F10.2)') r
  write(*,'(ES26.17E3)') r
  write(*,'(A)') 'INPUT 4'
  rec = '15+1'
  read(rec(1:4),'(F10.2)') r
  write(*,'(ES26.17E3)') r
  write(*,'(A)') 'INPUT 5'
  rec = '-.5'
  read(rec(1:3),'(F10.2)') r
  write(*,'(ES26.17E3)') r
  write(*,'(A)') 'INPUT 6'
  rec = '          '
  read(rec(1:10),'(F10.2)') r
  write(*,'(ES26.17E3)') r
  write(*,'(A)') 'INPUT 7'
  rec = ''
  read(rec(1:1),'(F10.2)') r
  write(*,'(ES26.17E3)') r
  write(*,'(A)') 'INPUT 8'
  rec = '1.5D-1'
  read(rec(1:6),'(F10.2)') r
  write(*,'(ES26.17E3)') r
  write(*,'(A)') 'INPUT 9'
  rec = '-12'
  read(rec(1:3),'(F10.2)') r
  write(*,'(ES26.17E3)') r
  write(*,'(A)') 'INPUT 10'
  rec = '+1 5'
  read(rec(1:4),'(F10.2)') r
  write(*,'(ES26.17E3)') r
  write(*,'(A)') 'INPUT 11'
  rec = '1.5e+2'
  read(rec(1:6),'(F10.2)') r
  write(*,'(ES26.17E3)') r
  write(*,'(A)') 'INPUT 12'
  rec = '150-1'
  read(rec(1:5),'(F10.2)') r
  write(*,'(ES26.17E3)') r
  write(*,'(A)') 'INPUT 13'
  rec = '  1. '
  read(rec(1:5),'(F5.0)') r
  write(*,'(ES26.17E3)') r
  write(*,'(A)') 'INPUT 14'
  rec = '12345'
  read(rec(1:5),'(F5.0)') r
  write(*,'(ES26.17E3)') r
  write(*,'(A)') 'INPUT 15'
  rec = '123456'
  read(rec(1:6),'(F3.1)') r
  write(*,'(ES26.17E3)') r
  write(*,'(A)') 'INPUT 16'
  rec = '12345'
  read(rec(1:5),'(E10.3)') r
  write(*,'(ES26.17E3)') r
  write(*,'(A)') 'INPUT 17'
  rec = '1.0D3'
  read(rec(1:5),'(E10.3)') r
  write(*,'(ES26.17E3)') r
  write(*,'(A)') 'INPUT 18'
  rec = '  2.5'
  read(rec(1:5),'(D10.3)') r
  write(*,'(ES26.17E3)') r
  write(*,'(A)') 'INPUT 19'
  rec = '  7'
  read(rec(1:3),'(G10.3)') r
  write(*,'(ES26.17E3)') r
  write(*,'(A)') 'INPUT 20'
  rec = '123.0'
  read(rec(1:5),'(2PF10.2)') r
  write(*,'(ES26.17E3)') r
  write(*,'(A)') 'INPUT 21'
  rec = '1.0E2'
  read(rec(1:5),'(2PF10.2)') r
  write(*,'(ES26.17E3)') r
  write(*,'(A)') 'INPUT 22'
  rec = '12.5'
  read(rec(1:4),'(-1PF10.2)') r
  write(*,'(ES26.17E3)') r
  write(*,'(A)') 'INPUT 23'
  rec = '12345'
  read(rec(1:5),'(2PF10.2)') r
  write(*,'(ES26.17E3)') r
  write(*,'(A)') 'INPUT 24'
  rec = '0.1'
  read(rec(1:3),'(F10.0)') r
  write(*,'(ES26.17E3)') r
  write(*,'(A)') 'INPUT 25'
  rec = '3.14159265358979323846'
  read(rec(1:22),'(F25.0)') r
  write(*,'(ES26.17E3)') r
  write(*,'(A)') 'INPUT 26'
  rec = '1234567890'
  read(rec(1:10),'(F10.2)') r
  write(*,'(ES26.17E3)') r
  write(*,'(A)') 'INPUT 27'
  rec = ' 1 2 '
  read(rec(1:5),'(I5)') n
  write(*,'(I0)') n
  write(*,'(A)') 'INPUT 28'
  rec = '-  3'
  read(rec(1:4),'(I5)') n
  write(*,'(I0)') n
  write(*,'(A)') 'INPUT 29'
  rec = '     '
  read(rec(1:5),'(I5)') n
  write(*,'(I0)') n
  write(*,'(A)') 'INPUT 30'
  rec = '+17'
  read(rec(1:3),'(I5)') n
  write(*,'(I0)') n
  write(*,'(A)') 'INPUT 31'
  rec = '12'
  read(rec(1:2),'(I5)') n
  write(*,'(I0)') n
  write(*,'(A)') 'INPUT 32'
  rec = '2147483647'
  read(rec(1:10),'(I10)') n
  write(*,'(I0)') n
  write(*,'(A)') 'INPUT 33'
  rec = '-2147483648'
  read(rec(1:11),'(I10)') n
  write(*,'(I0)') n
  write(*,'(A)') 'INPUT 34'
  rec = 'ab'
  a = '<none>'
  read(rec(1:2),'(A5)') a(1:5)
  write(*,'(A)') a(1:5)
  write(*,'(A)') 'INPUT 35'
  rec = 'abcdefg'
  a = '<none>'
  read(rec(1:7),'(A5)') a(1:5)
  write(*,'(A)') a(1:5)
  write(*,'(A)') 'INPUT 36'
  rec = 'xyz'
  a = '<none>'
  read(rec(1:3),'(A)') a(1:5)
  write(*,'(A)') a(1:5)
  write(*,'(A)') 'INPUT 37'
  rec = 'abc123'
  read(rec(1:6),'(T4,F3.0)') r
  write(*,'(ES26.17E3)') r
  write(*,'(A)') 'INPUT 38'
  rec = '12345'
  read(rec(1:5),'(F2.0,TL2,F3.0)') r
  write(*,'(ES26.17E3)') r
  write(*,'(A)') 'INPUT 39'
  rec = 'abc45'
  read(rec(1:5),'(3X,I2)') n
  write(*,'(I0)') n
  write(*,'(A)') 'INPUT 40'
  rec = '123'
  read(rec(1:3),'(TR2,I1)') n
  write(*,'(I0)') n
  write(*,'(A)') 'INPUT 41'
  rec = '123'
  read(rec(1:3),'(T8,I2)') n
  write(*,'(I0)') n
end program cases
