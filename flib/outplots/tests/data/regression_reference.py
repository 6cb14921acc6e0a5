# Writes regression_reference.txt: the simple regression of a small sample
# computed in double precision with nothing but the standard library.
import math
x=[1.0,2.0,3.0,4.0,5.0,6.0,7.0,8.0,9.0,10.0,11.0,12.0]
y=[4.1,2.2,5.3,3.0,6.8,2.9,4.4,7.9,3.5,6.1,8.2,5.0]
n=len(x); mx=sum(x)/n; my=sum(y)/n
sxx=sum((a-mx)**2 for a in x); syy=sum((b-my)**2 for b in y); sxy=sum((a-mx)*(b-my) for a,b in zip(x,y))
r=sxy/math.sqrt(sxx*syy); b=sxy/sxx; a=my-b*mx; rms=(syy-sxy*b)/(n-2)
df=n-2; t=abs(r)*math.sqrt(df/(1-r*r))
# two-sided t tail = upper tail of F(1, df) at t^2, by Simpson's rule on the t density
c=math.gamma((df+1)/2)/(math.sqrt(df*math.pi)*math.gamma(df/2))
dens=lambda u: c*(1+u*u/df)**(-(df+1)/2)
N=200000; h=t/N
s=dens(0)+dens(t)+sum((4 if i%2 else 2)*dens(i*h) for i in range(1,N))
p=1-2*(s*h/3)
print("# x y pairs, then n r slope intercept resms sx sy p (double precision, independent of the library)")
for a_,b_ in zip(x,y): print(a_,b_)
print("n",n); print("r",repr(r)); print("slope",repr(b)); print("intercept",repr(a)); print("resms",repr(rms))
print("sx",repr(math.sqrt(sxx/(n-1)))); print("sy",repr(math.sqrt(syy/(n-1)))); print("p",repr(p))
